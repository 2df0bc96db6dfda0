CREATE TABLE [dbo].[vcMainMenu] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DispSeq] int NOT NULL DEFAULT 0,
    [MenuCode] nvarchar(10) NOT NULL DEFAULT N'',
    [MenuTitle] nvarchar(50) NOT NULL DEFAULT N'',
    [PgmName] nvarchar(20) NOT NULL DEFAULT N'',
    [ImageIndex] int NOT NULL DEFAULT 0,
    [DisplayName] nvarchar(50) NOT NULL DEFAULT N'',
    [DefDBName] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcMainMenu_DispSeq] ON [dbo].[vcMainMenu] ([DispSeq]);
GO
