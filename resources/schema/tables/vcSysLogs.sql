CREATE TABLE [dbo].[vcSysLogs] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [LogCode] nvarchar(10) NOT NULL DEFAULT N'',
    [LogField] nvarchar(10) NOT NULL DEFAULT N'',
    [LogIndicator] nvarchar(1) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N''
);
GO
