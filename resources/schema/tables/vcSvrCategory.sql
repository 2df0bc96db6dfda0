CREATE TABLE [dbo].[vcSvrCategory] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrCatDesc] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSvrCategory_Suite_SvrCatCode] ON [dbo].[vcSvrCategory] ([Suite], [SvrCatCode]);
GO
