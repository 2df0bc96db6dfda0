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
