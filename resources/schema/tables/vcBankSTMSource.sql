CREATE TABLE [dbo].[vcBankSTMSource] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SourceCode] nvarchar(50) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Details] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankSTMSource_BankCode_SourceCode] ON [dbo].[vcBankSTMSource] ([BankCode], [SourceCode]);
GO
