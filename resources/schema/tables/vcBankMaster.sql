CREATE TABLE [dbo].[vcBankMaster] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [BankName] nvarchar(50) NOT NULL DEFAULT N'',
    [StmtFormat] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankMaster_BankCode] ON [dbo].[vcBankMaster] ([BankCode]);
GO
