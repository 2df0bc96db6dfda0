CREATE TABLE [dbo].[vcUpgrade_CABFiles] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [CABFileName] nvarchar(250) NOT NULL DEFAULT N'',
    [DownloadDate] nvarchar(10) NOT NULL DEFAULT N'',
    [DownloadTime] nvarchar(8) NOT NULL DEFAULT N''
);
GO
