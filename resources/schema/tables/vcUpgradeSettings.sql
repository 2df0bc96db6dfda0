CREATE TABLE [dbo].[vcUpgradeSettings] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [UpdCode] nvarchar(10) NOT NULL DEFAULT N'',
    [FTPHost] nvarchar(100) NOT NULL DEFAULT N'',
    [FTPPort] int NOT NULL DEFAULT 0,
    [FTPUser] nvarchar(30) NOT NULL DEFAULT N'',
    [FTPPswd] nvarchar(30) NOT NULL DEFAULT N'',
    [FTPPath] nvarchar(100) NOT NULL DEFAULT N'',
    [DownloadPath] nvarchar(100) NOT NULL DEFAULT N'',
    [TempEXEPath] nvarchar(100) NOT NULL DEFAULT N'',
    [OldEXEPath] nvarchar(100) NOT NULL DEFAULT N'',
    [DBModsPath] nvarchar(100) NOT NULL DEFAULT N'',
    [LiveEXEPath] nvarchar(100) NOT NULL DEFAULT N'',
    [WinRARPath] nvarchar(100) NOT NULL DEFAULT N'',
    [LastVersion] nvarchar(30) NOT NULL DEFAULT N''
);
GO
