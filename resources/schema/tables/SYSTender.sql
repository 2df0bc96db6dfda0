CREATE TABLE [dbo].[SYSTender] (
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [TenderType] nvarchar(10) NOT NULL DEFAULT N'',
    [TenderDesc] nvarchar(50) NOT NULL DEFAULT N'',
    CONSTRAINT [PK_SYSTender] PRIMARY KEY ([CO], [TenderType])
);
GO
