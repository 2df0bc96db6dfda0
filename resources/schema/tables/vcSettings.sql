CREATE TABLE [dbo].[vcSettings] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N'',
    [DisplaySeq] int NOT NULL DEFAULT 0,
    [DisplayName] nvarchar(50) NOT NULL DEFAULT N'',
    [DBType] nvarchar(1) NOT NULL DEFAULT N'',
    [DefCO] nvarchar(10) NOT NULL DEFAULT N'',
    [DefBranch] nvarchar(10) NOT NULL DEFAULT N'',
    [DefHQBranch] nvarchar(10) NOT NULL DEFAULT N'',
    [DBHost] nvarchar(250) NOT NULL DEFAULT N'',
    [DBDBase] nvarchar(250) NOT NULL DEFAULT N'',
    [DBUser] nvarchar(250) NOT NULL DEFAULT N'',
    [DBPswd] nvarchar(250) NOT NULL DEFAULT N'',
    [DBConnector] nvarchar(30) NOT NULL DEFAULT N'',
    [DBLocal] nvarchar(1) NOT NULL DEFAULT N'N',
    [DBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N',
    [VReportPath] nvarchar(100) NOT NULL DEFAULT N'',
    [VImagePath] nvarchar(100) NOT NULL DEFAULT N'',
    [VTempPath] nvarchar(100) NOT NULL DEFAULT N'',
    [VSQLPath] nvarchar(100) NOT NULL DEFAULT N'',
    [VSyncPath] nvarchar(100) NOT NULL DEFAULT N'',
    [DBVersion] nvarchar(20) NOT NULL DEFAULT N'',
    [DBUpgradeDate] nvarchar(10) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSettings_Suite_DisplaySeq] ON [dbo].[vcSettings] ([Suite], [DisplaySeq]);
CREATE INDEX [IX_vcSettings_Suite_DisplayName] ON [dbo].[vcSettings] ([Suite], [DisplayName]);
GO
