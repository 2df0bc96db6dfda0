CREATE TABLE [dbo].[vcLockAppTimers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [PgmName] nvarchar(20) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N'',
    [LockTime] int NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_vcLockAppTimers_Suite_PgmName] ON [dbo].[vcLockAppTimers] ([Suite], [PgmName]);
GO
