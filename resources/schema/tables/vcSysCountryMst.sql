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
