CREATE TABLE [dbo].[vcSubDatabases] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [MainRecID] int NOT NULL DEFAULT 0,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [DisplayName] nvarchar(50) NOT NULL DEFAULT N'',
    [DBHost] nvarchar(250) NOT NULL DEFAULT N'',
    [DBDBase] nvarchar(250) NOT NULL DEFAULT N'',
    [DBUser] nvarchar(250) NOT NULL DEFAULT N'',
    [DBPswd] nvarchar(250) NOT NULL DEFAULT N'',
    [DBConnector] nvarchar(30) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSubDatabases_MainRecID] ON [dbo].[vcSubDatabases] ([MainRecID]);
CREATE INDEX [IX_vcSubDatabases_DisplayName] ON [dbo].[vcSubDatabases] ([DisplayName]);
GO
