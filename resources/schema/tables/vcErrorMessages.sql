CREATE TABLE [dbo].[vcErrorMessages] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ErrorNo] int NOT NULL DEFAULT 0,
    [ErrorType] nvarchar(1) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [Message] nvarchar(max) NOT NULL DEFAULT N'',
    [Comment] nvarchar(max) NOT NULL DEFAULT N'',
    [ImageData] image NULL
);
CREATE UNIQUE INDEX [UX_vcErrorMessages_Suite_ErrorNo] ON [dbo].[vcErrorMessages] ([Suite], [ErrorNo]);
GO
