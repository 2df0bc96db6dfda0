CREATE TABLE [dbo].[vcCompany] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [CO] nvarchar(10) NOT NULL DEFAULT N'',
    [COName] nvarchar(100) NOT NULL DEFAULT N'',
    [CODBDBase] nvarchar(250) NOT NULL DEFAULT N''
);
GO
