CREATE TABLE [dbo].[vcVATForm] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SectionCode] nvarchar(5) NOT NULL DEFAULT N'',
    [VATType] nvarchar(1) NOT NULL DEFAULT N'',
    [VATBoxNo] nvarchar(5) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N'',
    [SectionTotal] nvarchar(5) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcVATForm_VATBoxNo] ON [dbo].[vcVATForm] ([VATBoxNo]);
CREATE INDEX [IX_vcVATForm_SectionCode] ON [dbo].[vcVATForm] ([SectionCode]);
GO
