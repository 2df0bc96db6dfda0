CREATE TABLE [dbo].[vcVersions] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [PgmName] nvarchar(20) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [Version] nvarchar(62) NOT NULL DEFAULT N'',
    [LastUpd] nvarchar(10) NOT NULL DEFAULT N'',
    [LastPCName] nvarchar(20) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcVersions_PgmName] ON [dbo].[vcVersions] ([PgmName]);
GO
