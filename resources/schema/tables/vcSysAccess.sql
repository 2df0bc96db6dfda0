CREATE TABLE [dbo].[vcSysAccess] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SortKey] nvarchar(10) NOT NULL DEFAULT N'',
    [AccessNo] int NOT NULL DEFAULT 0,
    [AccessName] nvarchar(100) NOT NULL DEFAULT N'',
    [DefaultOptions] nvarchar(1) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysAccess_Suite_ModCode_SortKey] ON [dbo].[vcSysAccess] ([Suite], [ModCode], [SortKey]);
GO
