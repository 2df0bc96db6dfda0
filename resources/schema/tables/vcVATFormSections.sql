CREATE TABLE [dbo].[vcVATFormSections] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SectionCode] nvarchar(5) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N'',
    [VATType] nvarchar(1) NOT NULL DEFAULT N'',
    [TotalLine] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE INDEX [IX_vcVATFormSections_SectionCode] ON [dbo].[vcVATFormSections] ([SectionCode]);
GO
