CREATE TABLE [dbo].[vcCSVTemplateFields] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [TemplateCode] nvarchar(20) NOT NULL DEFAULT N'',
    [SeqNo] int NOT NULL DEFAULT 0,
    [ColDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [ColName] nvarchar(128) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcCSVTemplateFields_TemplateCode_SeqNo] ON [dbo].[vcCSVTemplateFields] ([TemplateCode], [SeqNo]);
GO
