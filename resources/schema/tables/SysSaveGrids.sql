CREATE TABLE [dbo].[SysSaveGrids] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [UserCode] nvarchar(10) NOT NULL DEFAULT N'',
    [ScreenID] nvarchar(20) NOT NULL DEFAULT N'',
    [GridSettings] nvarchar(max) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SysSaveGrids] PRIMARY KEY ([CO], [UserCode], [ScreenID])
);
GO
