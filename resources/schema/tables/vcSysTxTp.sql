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
