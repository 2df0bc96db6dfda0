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
