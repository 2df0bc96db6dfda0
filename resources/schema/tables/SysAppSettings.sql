CREATE TABLE [dbo].[SysAppSettings] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [AppID] bigint NOT NULL DEFAULT 0,
    [AppName] nvarchar(100) NOT NULL DEFAULT N'',
    [AppActive] nvarchar(1) NOT NULL DEFAULT N'N',
    [Platform] nvarchar(2) NOT NULL DEFAULT N'',
    [StoreURL] nvarchar(250) NOT NULL DEFAULT N'',
    [OAuthConsumerKey] nvarchar(250) NOT NULL DEFAULT N'',
    [OAuthConsumerSecret] nvarchar(250) NOT NULL DEFAULT N'',
    [FileURL] nvarchar(100) NOT NULL DEFAULT N'',
    [FileLocation] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPHost] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPUsername] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPPassword] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPPort] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_SysAppSettings_AppID_Platform] ON [dbo].[SysAppSettings] ([AppID], [Platform]);
GO
