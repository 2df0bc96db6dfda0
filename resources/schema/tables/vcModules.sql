CREATE TABLE [dbo].[vcModules] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(3) NOT NULL DEFAULT N'',
    [ModName] nvarchar(30) NOT NULL DEFAULT N'',
    [MonthEnd] nvarchar(1) NOT NULL DEFAULT N'N',
    [Display] nvarchar(1) NOT NULL DEFAULT N'N',
    [Swop] nvarchar(1) NOT NULL DEFAULT N'N',
    [AccessNo] int NOT NULL DEFAULT 0,
    [ParamNo] int NOT NULL DEFAULT 0,
    [EXEName] nvarchar(20) NOT NULL DEFAULT N'',
    [TimeOut] int NOT NULL DEFAULT 0,
    [ProcessGL] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE UNIQUE INDEX [UX_vcModules_Suite_ModCode] ON [dbo].[vcModules] ([Suite], [ModCode]);
GO
