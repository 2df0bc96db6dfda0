CREATE TABLE [dbo].[vcSysUpgradeDet] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ReleaseID] int NOT NULL DEFAULT 0,
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [Title] nvarchar(200) NOT NULL DEFAULT N'',
    [TaskID] nvarchar(20) NOT NULL DEFAULT N'',
    [TaskType] nvarchar(20) NOT NULL DEFAULT N'',
    [CustID] int NOT NULL DEFAULT 0,
    [CustName] nvarchar(100) NOT NULL DEFAULT N'',
    [DevOpsID] nvarchar(50) NOT NULL DEFAULT N'',
    [Notes] nvarchar(2048) NOT NULL DEFAULT N'',
    [Images] image NULL
);
CREATE INDEX [IX_vcSysUpgradeDet_Suite_ReleaseID_TaskID] ON [dbo].[vcSysUpgradeDet] ([Suite], [ReleaseID], [TaskID]);
GO
