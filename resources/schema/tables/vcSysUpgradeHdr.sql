CREATE TABLE [dbo].[vcSysUpgradeHdr] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ReleaseID] int NOT NULL DEFAULT 0,
    [Version] nvarchar(20) NOT NULL DEFAULT N'',
    [ReleaseDate] nvarchar(10) NOT NULL DEFAULT N'',
    [UploadDate] nvarchar(10) NOT NULL DEFAULT N'',
    [UploadTime] nvarchar(8) NOT NULL DEFAULT N'',
    [Download] nvarchar(1) NOT NULL DEFAULT N'N',
    [PDFImage] image NULL
);
CREATE INDEX [IX_vcSysUpgradeHdr_Suite_ReleaseID] ON [dbo].[vcSysUpgradeHdr] ([Suite], [ReleaseID]);
GO
