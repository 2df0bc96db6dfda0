CREATE TABLE [dbo].[vcBranch] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [Branch] nvarchar(10) NOT NULL DEFAULT N'',
    [BRName] nvarchar(100) NOT NULL DEFAULT N''
);
GO
