program realsatend;
{ Three reals read from an input of one number and a line end. }
var
  x: real;
begin
  read(x);
  writeln(x:0:1);
  read(x);
  writeln(x:0:1);
  read(x);
  writeln(x:0:1);
end.
