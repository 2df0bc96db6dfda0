CREATE TABLE [dbo].[vcSysSQLDrivers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SQLDriver] nvarchar(30) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysSQLDrivers_SQLDriver] ON [dbo].[vcSysSQLDrivers] ([SQLDriver]);
GO
