CREATE TABLE [dbo].[vcSysStats] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [LogCode] nvarchar(100) NOT NULL DEFAULT N'',
    [LogField] nvarchar(100) NOT NULL DEFAULT N'',
    [LogIndicator] nvarchar(100) NOT NULL DEFAULT N'',
    [LogDate] nvarchar(100) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(100) NOT NULL DEFAULT N''
);
GO
