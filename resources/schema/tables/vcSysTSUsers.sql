CREATE TABLE [dbo].[vcSysTSUsers] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [UserCode] nvarchar(50) NOT NULL DEFAULT N'',
    [UserPswd] nvarchar(50) NOT NULL DEFAULT N'',
    [UserName] nvarchar(50) NOT NULL DEFAULT N'',
    [UserStatus] nvarchar(1) NOT NULL DEFAULT N'',
    [SessionID] int NOT NULL DEFAULT 0,
    [PswdDate] nvarchar(10) NOT NULL DEFAULT N'',
    [SvrCatCode] nvarchar(1000) NOT NULL DEFAULT N'',
    [CrvUserCode] nvarchar(10) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_vcSysTSUsers_UserCode] ON [dbo].[vcSysTSUsers] ([UserCode]);
CREATE UNIQUE INDEX [UX_vcSysTSUsers_SessionID] ON [dbo].[vcSysTSUsers] ([SessionID]);
GO
