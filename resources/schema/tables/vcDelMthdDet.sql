CREATE TABLE [dbo].[vcDelMthdDet] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DelMthd] nvarchar(4) NOT NULL DEFAULT N'',
    [DelMthdSub] nvarchar(4) NOT NULL DEFAULT N'',
    [Description] nvarchar(50) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcDelMthdDet_DelMthd_DelMthdSub] ON [dbo].[vcDelMthdDet] ([DelMthd], [DelMthdSub]);
GO
