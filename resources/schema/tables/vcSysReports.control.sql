-- The cloud control database's own vcSysReports: the statement columns grouped per dataset
-- (SQL01, OrderBy01, GroupBy01, ...) and no index on RepName alone. Databases created
-- so keep it; the common database's table is tables/vcSysReports.sql.

CREATE TABLE [dbo].[vcSysReports] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [RepName] nvarchar(80) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N'',
    [Template] nvarchar(250) NOT NULL DEFAULT N'',
    [ReportTemplate] image NULL,
    [SQL01] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy01] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy01] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL02] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy02] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy02] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL03] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy03] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy03] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL04] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy04] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy04] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL05] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy05] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy05] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysReports_Suite_RepName] ON [dbo].[vcSysReports] ([Suite], [RepName]);
GO
