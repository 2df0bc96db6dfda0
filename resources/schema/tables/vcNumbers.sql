CREATE TABLE [dbo].[vcNumbers] (
    [TxTp] nvarchar(10) NOT NULL DEFAULT N'',
    [Number] int NOT NULL DEFAULT 0,
    CONSTRAINT [PK_vcNumbers] PRIMARY KEY ([TxTp])
);
GO
