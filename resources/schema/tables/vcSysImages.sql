CREATE TABLE [dbo].[vcSysImages] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [CO] nvarchar(5) NOT NULL DEFAULT N'',
    [Branch] nvarchar(5) NOT NULL DEFAULT N'',
    [ImageCode] nvarchar(10) NOT NULL DEFAULT N'',
    [ImageName] nvarchar(50) NOT NULL DEFAULT N'',
    [ImageData] image NULL
);
CREATE INDEX [IX_vcSysImages_CO_Branch_ImageCode] ON [dbo].[vcSysImages] ([CO], [Branch], [ImageCode]);
GO
