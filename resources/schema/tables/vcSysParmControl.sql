CREATE TABLE [dbo].[vcSysParmControl] (
    [RecID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Suite] nvarchar(20) NOT NULL DEFAULT N'',
    [ParmType] nvarchar(1) NOT NULL DEFAULT N'',
    [ModCode] nvarchar(10) NOT NULL DEFAULT N'',
    [DispSeq] nvarchar(10) NOT NULL DEFAULT N'',
    [ParmNo] int NOT NULL DEFAULT 0,
    [ParmName] nvarchar(100) NOT NULL DEFAULT N'',
    [DefaultValue] nvarchar(50) NOT NULL DEFAULT N'',
    [FieldType] nvarchar(1) NOT NULL DEFAULT N'',
    [RunSQL] nvarchar(1) NOT NULL DEFAULT N'',
    [SQLString] nvarchar(max) NOT NULL DEFAULT N'',
    [SQLClause] nvarchar(max) NOT NULL DEFAULT N'',
    [SQLOrderBy] nvarchar(max) NOT NULL DEFAULT N'',
    [SQLAltString] nvarchar(max) NOT NULL DEFAULT N''
);
CREATE INDEX [IX_vcSysParmControl_Suite_ParmType_ModCode_DispSeq] ON [dbo].[vcSysParmControl] ([Suite], [ParmType], [ModCode], [DispSeq]);
GO
