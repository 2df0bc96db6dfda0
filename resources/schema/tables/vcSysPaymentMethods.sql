CREATE TABLE [dbo].[vcSysPaymentMethods] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [MethodID] nvarchar(30) NOT NULL DEFAULT N'',
    [Description] nvarchar(100) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSysPaymentMethods_Suite_MethodID] ON [dbo].[vcSysPaymentMethods] ([Suite], [MethodID]);
GO
