-- Demo rows of the cloud control database.
INSERT INTO vcNumbers ([TxTp], [Number]) VALUES (N'RELID', '0');
INSERT INTO vcSysSQLDrivers ([SQLDriver], [Description]) VALUES (N'SQLOLEDB.1', N'Microsoft OLE DB Provider for SQL Server');
INSERT INTO vcSysSQLDrivers ([SQLDriver], [Description]) VALUES (N'MSOLEDBSQL', N'Microsoft OLE DB Driver for SQL Server');
INSERT INTO [vcHelpHdr] ([Suite], [ModCode], [FormCode], [Description], [Notes]) VALUES (N'CORVANE', N'STK', N'STK010', N'Stock item master', N'Maintains stock items.');
INSERT INTO [vcHelpDetl] ([Suite], [ModCode], [FormCode], [Type], [ParamModCode], [Num], [Shortcut], [Notes]) VALUES (N'CORVANE', N'STK', N'STK010', N'A', N'STK', '1', N'', N'Needs the right to maintain stock items.');
INSERT INTO [vcHelpDetl] ([Suite], [ModCode], [FormCode], [Type], [ParamModCode], [Num], [Shortcut], [Notes]) VALUES (N'CORVANE', N'STK', N'STK010', N'S', N'STK', '0', N'F10', N'Saves the item.');
INSERT INTO vcErrorMessages ([Suite], [ErrorNo], [ErrorType], [ModCode], [Message], [Comment], [ImageData]) VALUES (N'CORVANE', '1001', N'E', N'STK', N'Stock item not found.', N'Check the item code and the warehouse.', '');
