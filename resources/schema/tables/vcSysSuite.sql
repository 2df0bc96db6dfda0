CREATE TABLE [dbo].[vcSysSuite] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [SuiteName] nvarchar(50) NOT NULL DEFAULT N'',
    [Active] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE UNIQUE INDEX [UX_vcSysSuite_Suite] ON [dbo].[vcSysSuite] ([Suite]);
GO
