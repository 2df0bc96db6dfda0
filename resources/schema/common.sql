-- Schema of the common (system) database.
-- T-SQL as SQL Server takes it; the embedded engine runs it through its translator.
-- Values are written as quoted literals, so every column has a default for the
-- inserts that leave it out.

CREATE TABLE [dbo].[vcSysSuite] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SuiteName] nvarchar(50) NOT NULL DEFAULT N'',
    [Active] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE UNIQUE INDEX [UX_vcSysSuite_Suite] ON [dbo].[vcSysSuite] ([Suite]);
GO

CREATE TABLE [dbo].[vcModules] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(3) NOT NULL DEFAULT N'',
    [ModName] nvarchar(30) NOT NULL DEFAULT N'',
    [MonthEnd] nvarchar(1) NOT NULL DEFAULT N'N',
    [Display] nvarchar(1) NOT NULL DEFAULT N'N',
    [Swop] nvarchar(1) NOT NULL DEFAULT N'N',
    [AccessNo] int NOT NULL DEFAULT 0,
    [ParamNo] int NOT NULL DEFAULT 0,
    [EXEName] nvarchar(20) NOT NULL DEFAULT N'',
    [TimeOut] int NOT NULL DEFAULT 0,
    [ProcessGL] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE UNIQUE INDEX [UX_vcModules_Suite_ModCode] ON [dbo].[vcModules] ([Suite], [ModCode]);
GO

CREATE TABLE [dbo].[vcSysAccess] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SortKey] nvarchar(10) NOT NULL DEFAULT N'',
    [AccessNo] int NOT NULL DEFAULT 0,
    [AccessName] nvarchar(100) NOT NULL DEFAULT N'',
    [DefaultOptions] nvarchar(1) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysAccess_Suite_ModCode_SortKey] ON [dbo].[vcSysAccess] ([Suite], [ModCode], [SortKey]);
GO

CREATE TABLE [dbo].[vcSysParmControl] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ParmType] nvarchar(1) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [DispSeq] nvarchar(10) NOT NULL DEFAULT N'',
    [ParmNo] int NOT NULL DEFAULT 0,
    [ParmName] nvarchar(100) NOT NULL DEFAULT N'',
    [DefaultValue] nvarchar(50) NOT NULL DEFAULT N'',
    [FieldType] nvarchar(1) NOT NULL DEFAULT N'',
    [RunSQL] nvarchar(1) NOT NULL DEFAULT N'',
    [SQLString] nvarchar(max) NOT NULL DEFAULT N'',
    [SQLClause] nvarchar(max) NOT NULL DEFAULT N'',
    [SQLOrderBy] nvarchar(max) NOT NULL DEFAULT N'',
    [SQLAltString] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysParmControl_Suite_ParmType_ModCode_DispSeq] ON [dbo].[vcSysParmControl] ([Suite], [ParmType], [ModCode], [DispSeq]);
GO

CREATE TABLE [dbo].[vcVersions] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [PgmName] nvarchar(20) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Version] nvarchar(62) NOT NULL DEFAULT N'',
    [LastUpd] nvarchar(10) NOT NULL DEFAULT N'',
    [LastPCName] nvarchar(20) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcVersions_PgmName] ON [dbo].[vcVersions] ([PgmName]);
GO

CREATE TABLE [dbo].[vcMainMenu] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DispSeq] int NOT NULL DEFAULT 0,
    [MenuCode] nvarchar(10) NOT NULL DEFAULT N'',
    [MenuTitle] nvarchar(50) NOT NULL DEFAULT N'',
    [PgmName] nvarchar(20) NOT NULL DEFAULT N'',
    [ImageIndex] int NOT NULL DEFAULT 0,
    [DisplayName] nvarchar(50) NOT NULL DEFAULT N'',
    [DefDBName] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcMainMenu_DispSeq] ON [dbo].[vcMainMenu] ([DispSeq]);
GO

CREATE TABLE [dbo].[vcSysTxTp] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [TxTp] nvarchar(6) NOT NULL DEFAULT N'',
    [TxTpDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [DrCr] nvarchar(1) NOT NULL DEFAULT N'',
    [ApplyTax] nvarchar(1) NOT NULL DEFAULT N'N',
    [AllowDiscount] nvarchar(1) NOT NULL DEFAULT N'N',
    [AllowGL] nvarchar(1) NOT NULL DEFAULT N'N',
    [TxTpType] nvarchar(1) NOT NULL DEFAULT N'',
    [NumRange] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_vcSysTxTp_Suite_ModCode_TxTp] ON [dbo].[vcSysTxTp] ([Suite], [ModCode], [TxTp]);
GO

CREATE TABLE [dbo].[vcVATFormSections] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SectionCode] nvarchar(5) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N'',
    [VATType] nvarchar(1) NOT NULL DEFAULT N'',
    [TotalLine] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE INDEX [IX_vcVATFormSections_SectionCode] ON [dbo].[vcVATFormSections] ([SectionCode]);
GO

CREATE TABLE [dbo].[vcVATForm] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SectionCode] nvarchar(5) NOT NULL DEFAULT N'',
    [VATType] nvarchar(1) NOT NULL DEFAULT N'',
    [VATBoxNo] nvarchar(5) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N'',
    [SectionTotal] nvarchar(5) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcVATForm_VATBoxNo] ON [dbo].[vcVATForm] ([VATBoxNo]);
CREATE INDEX [IX_vcVATForm_SectionCode] ON [dbo].[vcVATForm] ([SectionCode]);
GO

CREATE TABLE [dbo].[vcSysVATCodes] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SeqNo] int NOT NULL DEFAULT 0,
    [VATCode] nvarchar(2) NOT NULL DEFAULT N'',
    [VATDesc] nvarchar(30) NOT NULL DEFAULT N'',
    [VATRate] float NOT NULL DEFAULT 0,
    [Usage] nvarchar(1) NOT NULL DEFAULT N'',
    [SARSVATCode] nvarchar(20) NOT NULL DEFAULT N'',
    [SARSVATDesc] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSysVATCodes_Suite_VATCode] ON [dbo].[vcSysVATCodes] ([Suite], [VATCode]);
GO

CREATE TABLE [dbo].[vcLockAppTimers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [PgmName] nvarchar(20) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [LockTime] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_vcLockAppTimers_Suite_PgmName] ON [dbo].[vcLockAppTimers] ([Suite], [PgmName]);
GO

CREATE TABLE [dbo].[vcSvrCategory] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrCatDesc] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSvrCategory_Suite_SvrCatCode] ON [dbo].[vcSvrCategory] ([Suite], [SvrCatCode]);
GO

CREATE TABLE [dbo].[vcSysCurrencyMst] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [CCYCode] nvarchar(3) NOT NULL DEFAULT N'',
    [CCYName] nvarchar(100) NOT NULL DEFAULT N'',
    [CCYFactor] nvarchar(1) NOT NULL DEFAULT N'N',
    [CCYSymbol] nvarchar(15) NOT NULL DEFAULT N'',
    [CCYNumCode] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_vcSysCurrencyMst_Suite_CCYCode] ON [dbo].[vcSysCurrencyMst] ([Suite], [CCYCode]);
GO

CREATE TABLE [dbo].[vcSysCountryMst] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [NumCode] int NOT NULL DEFAULT 0,
    [Code2] nvarchar(2) NOT NULL DEFAULT N'',
    [Code3] nvarchar(3) NOT NULL DEFAULT N'',
    [CountryName] nvarchar(100) NOT NULL DEFAULT N'',
    [NativeName] nvarchar(100) NOT NULL DEFAULT N'',
    [Currency] nvarchar(3) NOT NULL DEFAULT N'',
    [PhoneCode] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_vcSysCountryMst_Suite_NumCode] ON [dbo].[vcSysCountryMst] ([Suite], [NumCode]);
GO

CREATE TABLE [dbo].[vcSysLanguageMst] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [Code1] nvarchar(10) NOT NULL DEFAULT N'',
    [Code2] nvarchar(10) NOT NULL DEFAULT N'',
    [LanguageName] nvarchar(100) NOT NULL DEFAULT N'',
    [NativeName] nvarchar(100) NOT NULL DEFAULT N'',
    [AbbrName] nvarchar(3) NOT NULL DEFAULT N'',
    [CountryCode] nvarchar(10) NOT NULL DEFAULT N'',
    [CultureCode] nvarchar(10) NOT NULL DEFAULT N'',
    [CultureName] nvarchar(20) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysLanguageMst_Suite_CultureName] ON [dbo].[vcSysLanguageMst] ([Suite], [CultureName]);
GO

CREATE TABLE [dbo].[vcSysPaymentMethods] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [MethodID] nvarchar(30) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSysPaymentMethods_Suite_MethodID] ON [dbo].[vcSysPaymentMethods] ([Suite], [MethodID]);
GO

CREATE TABLE [dbo].[vcBankMaster] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [BankName] nvarchar(50) NOT NULL DEFAULT N'',
    [StmtFormat] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankMaster_BankCode] ON [dbo].[vcBankMaster] ([BankCode]);
GO

CREATE TABLE [dbo].[vcBankSTMCats] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [CatCode] nvarchar(50) NOT NULL DEFAULT N'',
    [SubCatCode] nvarchar(50) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [DescAfrikaans] nvarchar(50) NOT NULL DEFAULT N'',
    [Details] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankSTMCats_BankCode_CatCode_SubCatCode] ON [dbo].[vcBankSTMCats] ([BankCode], [CatCode], [SubCatCode]);
GO

CREATE TABLE [dbo].[vcBankSTMSource] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SourceCode] nvarchar(50) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Details] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankSTMSource_BankCode_SourceCode] ON [dbo].[vcBankSTMSource] ([BankCode], [SourceCode]);
GO

CREATE TABLE [dbo].[vcBankSTMTxTp] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [CatCode] nvarchar(50) NOT NULL DEFAULT N'',
    [SubCatCode] nvarchar(50) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [SourceCode] nvarchar(50) NOT NULL DEFAULT N'',
    [StmTranType] nvarchar(50) NOT NULL DEFAULT N'',
    [StmTranRef] nvarchar(50) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcBankSTMTemplHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [StmtFormat] nvarchar(50) NOT NULL DEFAULT N'',
    [FldNo] int NOT NULL DEFAULT 0,
    [FldName] nvarchar(50) NOT NULL DEFAULT N'',
    [FldStart] int NOT NULL DEFAULT 0,
    [FldEnd] int NOT NULL DEFAULT 0,
    [FldLen] int NOT NULL DEFAULT 0,
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Comments] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankSTMTemplHdr_BankCode_StmtFormat_FldNo] ON [dbo].[vcBankSTMTemplHdr] ([BankCode], [StmtFormat], [FldNo]);
GO

CREATE TABLE [dbo].[vcCSVTemplateCodes] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [TemplateCode] nvarchar(20) NOT NULL DEFAULT N'',
    [TemplateName] nvarchar(100) NOT NULL DEFAULT N'',
    [LinkedTable] nvarchar(128) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcCSVTemplateCodes_TemplateCode] ON [dbo].[vcCSVTemplateCodes] ([TemplateCode]);
GO

CREATE TABLE [dbo].[vcCSVTemplateFields] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [TemplateCode] nvarchar(20) NOT NULL DEFAULT N'',
    [SeqNo] int NOT NULL DEFAULT 0,
    [ColDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [ColName] nvarchar(128) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcCSVTemplateFields_TemplateCode_SeqNo] ON [dbo].[vcCSVTemplateFields] ([TemplateCode], [SeqNo]);
GO

CREATE TABLE [dbo].[vcDelMthdHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DelMthd] nvarchar(4) NOT NULL DEFAULT N'',
    [DelMthdDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [PaidTaken] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE UNIQUE INDEX [UX_vcDelMthdHdr_DelMthd] ON [dbo].[vcDelMthdHdr] ([DelMthd]);
GO

CREATE TABLE [dbo].[vcDelMthdDet] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DelMthd] nvarchar(4) NOT NULL DEFAULT N'',
    [DelMthdSub] nvarchar(4) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcDelMthdDet_DelMthd_DelMthdSub] ON [dbo].[vcDelMthdDet] ([DelMthd], [DelMthdSub]);
GO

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

CREATE TABLE [dbo].[vcServices] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrName] nvarchar(50) NOT NULL DEFAULT N'',
    [SvrType] nvarchar(1) NOT NULL DEFAULT N'',
    [DefCO] nvarchar(5) NOT NULL DEFAULT N'',
    [DefBranch] nvarchar(5) NOT NULL DEFAULT N'',
    [RunInterval0] int NOT NULL DEFAULT 0,
    [RunInterval1] int NOT NULL DEFAULT 0,
    [RunInterval2] int NOT NULL DEFAULT 0,
    [RunInterval3] int NOT NULL DEFAULT 0,
    [RunInterval4] int NOT NULL DEFAULT 0,
    [VReportPath] nvarchar(100) NOT NULL DEFAULT N'',
    [VImagePath] nvarchar(100) NOT NULL DEFAULT N'',
    [VTempPath] nvarchar(100) NOT NULL DEFAULT N'',
    [VSQLPath] nvarchar(100) NOT NULL DEFAULT N'',
    [VSyncPath] nvarchar(100) NOT NULL DEFAULT N'',
    [LocDBHost] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBDBase] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBUser] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBPswd] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBConnector] nvarchar(30) NOT NULL DEFAULT N'',
    [LocDBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N',
    [RemDBHost] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBDBase] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBUser] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBPswd] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBConnector] nvarchar(30) NOT NULL DEFAULT N'',
    [RemDBPort] nvarchar(50) NOT NULL DEFAULT N'',
    [RemDBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N',
    [StartTime] nvarchar(8) NOT NULL DEFAULT N'',
    [EndTime] nvarchar(8) NOT NULL DEFAULT N'',
    [AutoStart] nvarchar(1) NOT NULL DEFAULT N'N',
    [SvrStartDate] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrStartTime] nvarchar(8) NOT NULL DEFAULT N'',
    [SvrLastRunDate] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrLastRunTime] nvarchar(8) NOT NULL DEFAULT N'',
    [SvrStartMacID] nvarchar(50) NOT NULL DEFAULT N'',
    [SvrLocation] nvarchar(100) NOT NULL DEFAULT N'',
    [SvrEXEName] nvarchar(100) NOT NULL DEFAULT N'',
    [AppType] nvarchar(2) NOT NULL DEFAULT N'',
    [AppID] bigint NOT NULL DEFAULT 0,
    [AppName] nvarchar(100) NOT NULL DEFAULT N'',
    [AppActive] nvarchar(1) NOT NULL DEFAULT N'N',
    [StoreURL] nvarchar(250) NOT NULL DEFAULT N'',
    [OAuthConsumerKey] nvarchar(250) NOT NULL DEFAULT N'',
    [OAuthConsumerSecret] nvarchar(250) NOT NULL DEFAULT N'',
    [FileURL] nvarchar(100) NOT NULL DEFAULT N'',
    [FileLocation] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPHost] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPUsername] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPPassword] nvarchar(250) NOT NULL DEFAULT N'',
    [FTPPort] int NOT NULL DEFAULT 0,
    [DBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE INDEX [IX_vcServices_Suite_SvrName] ON [dbo].[vcServices] ([Suite], [SvrName]);
GO

CREATE TABLE [dbo].[vcServicesIC] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SvrName] nvarchar(50) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N'',
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [Branch] nvarchar(10) NOT NULL DEFAULT N'',
    [StartTime] nvarchar(8) NOT NULL DEFAULT N'',
    [EndTime] nvarchar(8) NOT NULL DEFAULT N'',
    [RunInterval0] int NOT NULL DEFAULT 0,
    [RunInterval1] int NOT NULL DEFAULT 0,
    [RunInterval2] int NOT NULL DEFAULT 0,
    [RunInterval3] int NOT NULL DEFAULT 0,
    [RunInterval4] int NOT NULL DEFAULT 0,
    [LocDBHost] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBDBase] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBUser] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBPswd] nvarchar(250) NOT NULL DEFAULT N'',
    [LocDBConnector] nvarchar(30) NOT NULL DEFAULT N'',
    [LocDBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N',
    [RemDBHost] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBDBase] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBUser] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBPswd] nvarchar(250) NOT NULL DEFAULT N'',
    [RemDBConnector] nvarchar(30) NOT NULL DEFAULT N'',
    [RemDBOnAzure] nvarchar(1) NOT NULL DEFAULT N'N',
    [AutoStart] nvarchar(1) NOT NULL DEFAULT N'N',
    [SvrStartDate] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrStartTime] nvarchar(8) NOT NULL DEFAULT N'',
    [SvrLastRunDate] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrLastRunTime] nvarchar(8) NOT NULL DEFAULT N'',
    [SvrStartMacID] nvarchar(50) NOT NULL DEFAULT N'',
    [SvrLocation] nvarchar(100) NOT NULL DEFAULT N'',
    [SvrEXEName] nvarchar(100) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcServicesIC_Suite_SvrCatCode_SvrName_CO_Branch] ON [dbo].[vcServicesIC] ([Suite], [SvrCatCode], [SvrName], [CO], [Branch]);
GO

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

CREATE TABLE [dbo].[vcUpgrade_CABFiles] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [CABFileName] nvarchar(250) NOT NULL DEFAULT N'',
    [DownloadDate] nvarchar(10) NOT NULL DEFAULT N'',
    [DownloadTime] nvarchar(8) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcSysImages] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [CO] nvarchar(5) NOT NULL DEFAULT N'',
    [Branch] nvarchar(5) NOT NULL DEFAULT N'',
    [ImageCode] nvarchar(10) NOT NULL DEFAULT N'',
    [ImageName] nvarchar(50) NOT NULL DEFAULT N'',
    [ImageData] image NULL
);
CREATE INDEX [IX_vcSysImages_CO_Branch_ImageCode] ON [dbo].[vcSysImages] ([CO], [Branch], [ImageCode]);
GO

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

CREATE TABLE [dbo].[vcSysLogs] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [LogCode] nvarchar(10) NOT NULL DEFAULT N'',
    [LogField] nvarchar(10) NOT NULL DEFAULT N'',
    [LogIndicator] nvarchar(1) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcSysStats] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [LogCode] nvarchar(100) NOT NULL DEFAULT N'',
    [LogField] nvarchar(100) NOT NULL DEFAULT N'',
    [LogIndicator] nvarchar(100) NOT NULL DEFAULT N'',
    [LogDate] nvarchar(100) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(100) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcSysSQLDrivers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SQLDriver] nvarchar(30) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysSQLDrivers_SQLDriver] ON [dbo].[vcSysSQLDrivers] ([SQLDriver]);
GO

CREATE TABLE [dbo].[vcSysTSUsers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [UserCode] nvarchar(50) NOT NULL DEFAULT N'',
    [UserPswd] nvarchar(50) NOT NULL DEFAULT N'',
    [UserName] nvarchar(50) NOT NULL DEFAULT N'',
    [UserStatus] nvarchar(1) NOT NULL DEFAULT N'',
    [SessionID] int NOT NULL DEFAULT 0,
    [PswdDate] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(1000) NOT NULL DEFAULT N'',
    [CrvUserCode] nvarchar(10) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSysTSUsers_UserCode] ON [dbo].[vcSysTSUsers] ([UserCode]);
CREATE UNIQUE INDEX [UX_vcSysTSUsers_SessionID] ON [dbo].[vcSysTSUsers] ([SessionID]);
GO

CREATE TABLE [dbo].[vcErrorMessages] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ErrorNo] int NOT NULL DEFAULT 0,
    [ErrorType] nvarchar(1) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [Message] nvarchar(max) NOT NULL DEFAULT N'',
    [Comment] nvarchar(max) NOT NULL DEFAULT N'',
    [ImageData] image NULL
);
CREATE UNIQUE INDEX [UX_vcErrorMessages_Suite_ErrorNo] ON [dbo].[vcErrorMessages] ([Suite], [ErrorNo]);
GO

CREATE TABLE [dbo].[vcSysReports] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [RepName] nvarchar(80) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N'',
    [Template] nvarchar(250) NOT NULL DEFAULT N'',
    [ReportTemplate] image NULL,
    [SQL01] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL02] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL03] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL04] nvarchar(max) NOT NULL DEFAULT N'',
    [SQL05] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy01] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy01] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy02] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy02] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy03] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy03] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy04] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy04] nvarchar(max) NOT NULL DEFAULT N'',
    [OrderBy05] nvarchar(max) NOT NULL DEFAULT N'',
    [GroupBy05] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysReports_Suite_RepName] ON [dbo].[vcSysReports] ([Suite], [RepName]);
CREATE INDEX [IX_vcSysReports_RepName] ON [dbo].[vcSysReports] ([RepName]);
GO

CREATE TABLE [dbo].[vcAutoReports] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [RepName] nvarchar(80) NOT NULL DEFAULT N'',
    [DTODate] nvarchar(10) NOT NULL DEFAULT N'',
    [DTOTime] nvarchar(8) NOT NULL DEFAULT N'',
    [DTOUser] nvarchar(10) NOT NULL DEFAULT N'',
    [DTOMacID] nvarchar(20) NOT NULL DEFAULT N'',
    [FieldName01] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType01] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo01] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause01] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy01] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName02] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType02] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo02] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause02] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy02] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName03] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType03] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo03] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause03] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy03] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName04] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType04] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo04] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause04] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy04] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName05] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType05] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo05] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause05] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy05] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName06] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType06] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo06] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause06] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy06] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName07] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType07] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo07] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause07] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy07] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName08] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType08] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo08] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause08] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy08] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName09] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType09] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo09] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause09] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy09] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldName10] nvarchar(100) NOT NULL DEFAULT N'',
    [FieldType10] nvarchar(1) NOT NULL DEFAULT N'',
    [FieldCombo10] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldClause10] nvarchar(max) NOT NULL DEFAULT N'',
    [FieldOrderBy10] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcAutoReports_Suite_RepName] ON [dbo].[vcAutoReports] ([Suite], [RepName]);
GO

CREATE TABLE [dbo].[vcCompany] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [COName] nvarchar(100) NOT NULL DEFAULT N'',
    [CODBDBase] nvarchar(250) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcBranch] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [Branch] nvarchar(10) NOT NULL DEFAULT N'',
    [BRName] nvarchar(100) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcSysDevices] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DeviceCode] nvarchar(20) NOT NULL DEFAULT N'',
    [DeviceName] nvarchar(100) NOT NULL DEFAULT N''
);
GO
