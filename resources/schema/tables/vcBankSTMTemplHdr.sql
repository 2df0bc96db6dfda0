CREATE TABLE [dbo].[vcBankSTMTemplHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [BankCode] nvarchar(10) NOT NULL DEFAULT N'',
    [StmtFormat] nvarchar(50) NOT NULL DEFAULT N'',
    [FldNo] int NOT NULL DEFAULT 0,
    [FldName] nvarchar(50) NOT NULL DEFAULT N'',
    [FldStart] int NOT NULL DEFAULT 0,
    [FldEnd] int NOT NULL DEFAULT 0,
    [FldLen] int NOT NULL DEFAULT 0,
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Comments] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcBankSTMTemplHdr_BankCode_StmtFormat_FldNo] ON [dbo].[vcBankSTMTemplHdr] ([BankCode], [StmtFormat], [FldNo]);
GO
