-- Schema of the cloud control database "CorvaneControl".
-- T-SQL as SQL Server takes it; the embedded engine runs it through its translator.
-- Values are written as quoted literals, so every column has a default for the
-- inserts that leave it out.

CREATE TABLE [dbo].[vcSysSQLDrivers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SQLDriver] nvarchar(30) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N''
);
GO

CREATE TABLE [dbo].[vcHelpHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [FormCode] nvarchar(20) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Notes] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcHelpHdr_Suite_ModCode_FormCode] ON [dbo].[vcHelpHdr] ([Suite], [ModCode], [FormCode]);
GO

CREATE TABLE [dbo].[vcHelpDetl] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [FormCode] nvarchar(20) NOT NULL DEFAULT N'',
    [Type] nvarchar(1) NOT NULL DEFAULT N'',
    [ParamModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [Num] int NOT NULL DEFAULT 0,
    [Shortcut] nvarchar(50) NOT NULL DEFAULT N'',
    [Notes] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcHelpDetl_Suite_ModCode_FormCode] ON [dbo].[vcHelpDetl] ([Suite], [ModCode], [FormCode]);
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

CREATE TABLE [dbo].[vcSysUpgradeHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ReleaseID] int NOT NULL DEFAULT 0,
    [Version] nvarchar(20) NOT NULL DEFAULT N'',
    [ReleaseDate] nvarchar(10) NOT NULL DEFAULT N'',
    [UploadDate] nvarchar(10) NOT NULL DEFAULT N'',
    [UploadTime] nvarchar(8) NOT NULL DEFAULT N'',
    [Download] nvarchar(1) NOT NULL DEFAULT N'N',
    [PDFImage] image NULL
);
CREATE INDEX [IX_vcSysUpgradeHdr_Suite_ReleaseID] ON [dbo].[vcSysUpgradeHdr] ([Suite], [ReleaseID]);
GO

CREATE TABLE [dbo].[vcSysUpgradeDet] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ReleaseID] int NOT NULL DEFAULT 0,
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [Title] nvarchar(200) NOT NULL DEFAULT N'',
    [TaskID] nvarchar(20) NOT NULL DEFAULT N'',
    [TaskType] nvarchar(20) NOT NULL DEFAULT N'',
    [CustID] int NOT NULL DEFAULT 0,
    [CustName] nvarchar(100) NOT NULL DEFAULT N'',
    [DevOpsID] nvarchar(50) NOT NULL DEFAULT N'',
    [Notes] nvarchar(2048) NOT NULL DEFAULT N'',
    [Images] image NULL
);
CREATE INDEX [IX_vcSysUpgradeDet_Suite_ReleaseID_TaskID] ON [dbo].[vcSysUpgradeDet] ([Suite], [ReleaseID], [TaskID]);
GO

CREATE TABLE [dbo].[vcNumbers] (
    [TxTp] nvarchar(10) NOT NULL DEFAULT N'',
    [Number] int NOT NULL DEFAULT 0,
    CONSTRAINT [PK_vcNumbers] PRIMARY KEY ([TxTp])
);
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
