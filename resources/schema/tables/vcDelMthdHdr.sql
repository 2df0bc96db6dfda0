CREATE TABLE [dbo].[vcDelMthdHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DelMthd] nvarchar(4) NOT NULL DEFAULT N'',
    [DelMthdDesc] nvarchar(50) NOT NULL DEFAULT N'',
    [PaidTaken] nvarchar(1) NOT NULL DEFAULT N'N'
);
CREATE UNIQUE INDEX [UX_vcDelMthdHdr_DelMthd] ON [dbo].[vcDelMthdHdr] ([DelMthd]);
GO
