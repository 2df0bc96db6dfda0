CREATE TABLE [dbo].[SYSTxTp] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [TxTp] nvarchar(6) NOT NULL DEFAULT N'',
    [TxTpDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [DrCr] nvarchar(1) NOT NULL DEFAULT N'',
    [ApplyTax] nvarchar(1) NOT NULL DEFAULT N'N',
    [AllowDiscount] nvarchar(1) NOT NULL DEFAULT N'N',
    [AllowGL] nvarchar(1) NOT NULL DEFAULT N'N',
    [TxTpType] nvarchar(1) NOT NULL DEFAULT N'',
    [DefSeqNo] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_SYSTxTp_ModCode_TxTp] ON [dbo].[SYSTxTp] ([ModCode], [TxTp]);
GO
