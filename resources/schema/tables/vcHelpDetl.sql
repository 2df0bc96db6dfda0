CREATE TABLE [dbo].[vcHelpDetl] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [FormCode] nvarchar(20) NOT NULL DEFAULT N'',
    [Type] nvarchar(1) NOT NULL DEFAULT N'',
    [ParamModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [Num] int NOT NULL DEFAULT 0,
    [Shortcut] nvarchar(50) NOT NULL DEFAULT N'',
    [Notes] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcHelpDetl_Suite_ModCode_FormCode] ON [dbo].[vcHelpDetl] ([Suite], [ModCode], [FormCode]);
GO
