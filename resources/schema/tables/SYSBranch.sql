CREATE TABLE [dbo].[SYSBranch] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [Branch] nvarchar(10) NOT NULL DEFAULT N'',
    [BRName] nvarchar(100) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSBranch] PRIMARY KEY ([CO], [Branch])
);
GO
