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
