-- The cloud control database's own vcSysSQLDrivers: without the index on SQLDriver.
-- Databases created so keep it; the common database's table is
-- tables/vcSysSQLDrivers.sql.

CREATE TABLE [dbo].[vcSysSQLDrivers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SQLDriver] nvarchar(30) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N''
);
GO
