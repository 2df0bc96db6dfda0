-- Schema of the company database.
-- T-SQL as SQL Server takes it; the embedded engine runs it through its translator.
-- Values are written as quoted literals, so every column has a default for the
-- inserts that leave it out.

CREATE TABLE [dbo].[SYSTxTp] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [TxTp] nvarchar(6) NOT NULL DEFAULT N'',
    [TxTpDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [DrCr] nvarchar(1) NOT NULL DEFAULT N'',
    [ApplyTax] nvarchar(1) NOT NULL DEFAULT N'N',
    [AllowDiscount] nvarchar(1) NOT NULL DEFAULT N'N',
    [AllowGL] nvarchar(1) NOT NULL DEFAULT N'N',
    [TxTpType] nvarchar(1) NOT NULL DEFAULT N'',
    [DefSeqNo] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_SYSTxTp_ModCode_TxTp] ON [dbo].[SYSTxTp] ([ModCode], [TxTp]);
GO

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

CREATE TABLE [dbo].[SysSaveGrids] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [UserCode] nvarchar(10) NOT NULL DEFAULT N'',
    [ScreenID] nvarchar(20) NOT NULL DEFAULT N'',
    [GridSettings] nvarchar(max) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SysSaveGrids] PRIMARY KEY ([CO], [UserCode], [ScreenID])
);
GO

CREATE TABLE [dbo].[SYSWH] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [BRANCH] nvarchar(10) NOT NULL DEFAULT N'',
    [WH] nvarchar(10) NOT NULL DEFAULT N'',
    [WHNAME] nvarchar(100) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSWH] PRIMARY KEY ([CO], [BRANCH], [WH])
);
GO

CREATE TABLE [dbo].[DEBBALANCE] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [BRANCH] nvarchar(10) NOT NULL DEFAULT N'',
    [ACCOUNT] nvarchar(20) NOT NULL DEFAULT N'',
    [AP] int NOT NULL DEFAULT 0,
    [DCURR] money NOT NULL DEFAULT 0,
    [D030] money NOT NULL DEFAULT 0,
    [D060] money NOT NULL DEFAULT 0,
    [D090] money NOT NULL DEFAULT 0,
    [D120] money NOT NULL DEFAULT 0,
    [D150] money NOT NULL DEFAULT 0,
    [D180] money NOT NULL DEFAULT 0,
    [DOver] money NOT NULL DEFAULT 0,
    CONSTRAINT [PK_DEBBALANCE] PRIMARY KEY ([CO], [BRANCH], [ACCOUNT], [AP])
);
GO

CREATE TABLE [dbo].[SYSMESSAGE] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [BRANCH] nvarchar(10) NOT NULL DEFAULT N'',
    [MODCODE] nvarchar(10) NOT NULL DEFAULT N'',
    [MSGCODE] nvarchar(20) NOT NULL DEFAULT N'',
    [MSGTEXT] nvarchar(max) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSMESSAGE] PRIMARY KEY ([CO], [BRANCH], [MODCODE], [MSGCODE])
);
GO

CREATE TABLE [dbo].[SYSBranch] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [Branch] nvarchar(10) NOT NULL DEFAULT N'',
    [BRName] nvarchar(100) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSBranch] PRIMARY KEY ([CO], [Branch])
);
GO

CREATE TABLE [dbo].[SYSTender] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [TenderType] nvarchar(10) NOT NULL DEFAULT N'',
    [TenderDesc] nvarchar(50) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSTender] PRIMARY KEY ([CO], [TenderType])
);
GO
