CREATE TABLE [dbo].[SYSWH] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [BRANCH] nvarchar(10) NOT NULL DEFAULT N'',
    [WH] nvarchar(10) NOT NULL DEFAULT N'',
    [WHNAME] nvarchar(100) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSWH] PRIMARY KEY ([CO], [BRANCH], [WH])
);
GO
