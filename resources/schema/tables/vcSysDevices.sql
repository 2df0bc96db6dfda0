CREATE TABLE [dbo].[vcSysDevices] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [DeviceCode] nvarchar(20) NOT NULL DEFAULT N'',
    [DeviceName] nvarchar(100) NOT NULL DEFAULT N''
);
GO
