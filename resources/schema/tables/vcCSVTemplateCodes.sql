CREATE TABLE [dbo].[vcCSVTemplateCodes] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [TemplateCode] nvarchar(20) NOT NULL DEFAULT N'',
    [TemplateName] nvarchar(100) NOT NULL DEFAULT N'',
    [LinkedTable] nvarchar(128) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcCSVTemplateCodes_TemplateCode] ON [dbo].[vcCSVTemplateCodes] ([TemplateCode]);
GO
