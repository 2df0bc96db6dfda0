CREATE TABLE [dbo].[vcControl] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [Code] nvarchar(10) NOT NULL DEFAULT N'',
    [Details] nvarchar(50) NOT NULL DEFAULT N'',
    [DBConnector] nvarchar(30) NOT NULL DEFAULT N'',
    [DBUser] nvarchar(50) NOT NULL DEFAULT N'',
    [DBPswd] nvarchar(50) NOT NULL DEFAULT N'',
    [DBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE INDEX [IX_vcControl_Code] ON [dbo].[vcControl] ([Code]);
GO
