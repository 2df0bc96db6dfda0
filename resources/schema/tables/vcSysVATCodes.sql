CREATE TABLE [dbo].[vcSysVATCodes] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SeqNo] int NOT NULL DEFAULT 0,
    [VATCode] nvarchar(2) NOT NULL DEFAULT N'',
    [VATDesc] nvarchar(30) NOT NULL DEFAULT N'',
    [VATRate] float NOT NULL DEFAULT 0,
    [Usage] nvarchar(1) NOT NULL DEFAULT N'',
    [SARSVATCode] nvarchar(20) NOT NULL DEFAULT N'',
    [SARSVATDesc] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSysVATCodes_Suite_VATCode] ON [dbo].[vcSysVATCodes] ([Suite], [VATCode]);
GO
