CREATE TABLE [dbo].[vcHelpHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [FormCode] nvarchar(20) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Notes] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcHelpHdr_Suite_ModCode_FormCode] ON [dbo].[vcHelpHdr] ([Suite], [ModCode], [FormCode]);
GO
