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
