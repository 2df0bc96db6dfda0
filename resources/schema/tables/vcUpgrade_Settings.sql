CREATE TABLE [dbo].[vcUpgrade_Settings] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [KeyType] nvarchar(20) NOT NULL DEFAULT N'',
    [Host] nvarchar(200) NOT NULL DEFAULT N'',
    [User] nvarchar(50) NOT NULL DEFAULT N'',
    [Pswd] nvarchar(200) NOT NULL DEFAULT N'',
    [Port] int NOT NULL DEFAULT 0,
    [TargetFolder] nvarchar(50) NOT NULL DEFAULT N'',
    [MainExeFolder] nvarchar(50) NOT NULL DEFAULT N'',
    [DBUpgradeFolder] nvarchar(50) NOT NULL DEFAULT N'',
    [ServicesFolder] nvarchar(50) NOT NULL DEFAULT N'',
    [Suite] nvarchar(20) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcUpgrade_Settings_KeyType] ON [dbo].[vcUpgrade_Settings] ([KeyType]);
GO
