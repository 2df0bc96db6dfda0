CREATE TABLE [dbo].[CustMst] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [CustID] int NOT NULL DEFAULT 0,
    [Name] nvarchar(100) NOT NULL DEFAULT N'',
    [Status] nvarchar(10) NOT NULL DEFAULT N'',
    [DEBAccount] nvarchar(20) NOT NULL DEFAULT N'',
    [DebitOrder] nvarchar(1) NOT NULL DEFAULT N'N',
    [Billable] nvarchar(1) NOT NULL DEFAULT N'N',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N''
);
CREATE UNIQUE INDEX [UX_CustMst_CustID] ON [dbo].[CustMst] ([CustID]);
CREATE INDEX [IX_CustMst_Name] ON [dbo].[CustMst] ([Name]);
GO
